// Raw data resources on Linux: the tables compiled in from res/, shared by
// the window layer and the command-line tool's layer.
#include "platform/platform.h"
#include "res/resources.h"

namespace platform {

bool findDataResource(int id, DataResource* out) {
    const RawResource* r = findRawResource(id);
    if (!r) return false;
    out->data = r->data;
    out->size = r->size;
    return true;
}

}  // namespace platform
