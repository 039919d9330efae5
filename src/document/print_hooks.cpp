/*
 * Holds the two choosers in function-local statics, empty until set; the getters return references
 * to these slots, so a chooser set later shows through them.
 */
#include "document/print_hooks.h"

namespace document {

namespace {
DeviceChooser& deviceSlot() {
    static DeviceChooser c;
    return c;
}
PageChooser& pageSlot() {
    static PageChooser c;
    return c;
}
}  // namespace

void setDeviceChooser(DeviceChooser chooser) { deviceSlot() = std::move(chooser); }
const DeviceChooser& deviceChooser() { return deviceSlot(); }
void setPageChooser(PageChooser chooser) { pageSlot() = std::move(chooser); }
const PageChooser& pageChooser() { return pageSlot(); }

}  // namespace document
