#include "fake_native.h"

#include "fake_backend.h"

#include <algorithm>

namespace talvo_native_tools::fake {

testing::RecordingBackend& backend() {
    static testing::RecordingBackend instance;
    return instance;
}

} // namespace talvo_native_tools::fake

using talvo_native_tools::fake::backend;

extern "C" {

void talvo_fake_native_reset(void) {
    backend().log.clear();
    backend().changeDevices({});
    backend().operationsSucceed = true;
    backend().focusedWindow = 0;
}

void talvo_fake_native_key(int32_t virtual_key, int down) { backend().pressKey(virtual_key, down != 0); }

void talvo_fake_native_add_device(uint16_t vendor_id, uint16_t product_id) {
    auto devices = backend().devices;
    devices.push_back({vendor_id, product_id});
    backend().changeDevices(std::move(devices));
}

void talvo_fake_native_remove_device(uint16_t vendor_id, uint16_t product_id) {
    auto devices = backend().devices;
    const talvo_native_tools::DeviceId id{vendor_id, product_id};
    auto it = std::find(devices.begin(), devices.end(), id);
    if (it == devices.end()) return;
    devices.erase(it);
    backend().changeDevices(std::move(devices));
}

void talvo_fake_native_send_report(uint16_t vendor_id, uint16_t product_id, const uint8_t* bytes, size_t size) {
    backend().emitReport({vendor_id, product_id}, std::vector<std::uint8_t>(bytes, bytes + size));
}

void talvo_fake_native_set_active_window(int64_t window) {
    backend().focusedWindow = window;
}

void talvo_fake_native_set_operations_succeed(int succeed) { backend().operationsSucceed = succeed != 0; }

size_t talvo_fake_native_log_size(void) { return backend().log.size(); }

const char* talvo_fake_native_log_entry(size_t index) {
    return index < backend().log.size() ? backend().log[index].c_str() : nullptr;
}

}
