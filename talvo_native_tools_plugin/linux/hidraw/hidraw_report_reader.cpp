#include "hidraw/hidraw_report_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace talvo_native_tools::linux_hid {
namespace {
// Larger than any HID report (hidraw's own limit is 4096 bytes).
constexpr std::size_t kBufferSize = 4096;
} // namespace

HidrawReportReader::~HidrawReportReader() { stop(); }

bool HidrawReportReader::start(const HidrawDevices& devices, std::uint16_t vendorId, std::uint16_t productId,
                               OnReport onReport) {
    stop();
    fd = devices.openForReading(vendorId, productId);
    if (fd < 0) return false;
    stopFlag = false;
    ended = false;
    thread = std::thread(&HidrawReportReader::run, this, std::move(onReport));
    return true;
}

void HidrawReportReader::stop() {
    stopFlag = true;
    if (thread.joinable()) thread.join();
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

void HidrawReportReader::run(OnReport onReport) {
    std::vector<std::uint8_t> buffer(kBufferSize);
    pollfd pfd{fd, POLLIN, 0};
    while (!stopFlag) {
        pfd.revents = 0;
        const int ready = poll(&pfd, 1, static_cast<int>(kPollSlice.count()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (ready == 0) continue;
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got > 0) {
            onReport(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + got));
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // End of file or an error such as ENODEV: the device is gone.
        break;
    }
    ended = true;
}

} // namespace talvo_native_tools::linux_hid
