// Which display backend the Linux layer runs on, chosen once.
#include "platform/linux_display_driver.h"

namespace platform::linux_layer {

const DisplayDriver& displayDriver() {
    static const DisplayDriver& chosen = x11Driver;
    return chosen;
}

}  // namespace platform::linux_layer
