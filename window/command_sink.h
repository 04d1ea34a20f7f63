// Where the skin window's input hands the requests it does not act on itself:
// a right click asks for the credits, a change of the display for the window
// to be made anew. The window only passes them on; whoever made the sink
// (the player, into its command mailbox) decides when they are performed.
#pragma once

enum class WindowRequest {
    ShowCredits,
    RecreateWindow,
};

struct CommandSink {
    void* context = nullptr;
    void (*post)(void* context, WindowRequest request) = nullptr;
};

// Hands `request` to the sink; a sink without a post function drops it.
inline void postRequest(const CommandSink& sink, WindowRequest request) {
    if (sink.post) sink.post(sink.context, request);
}
