#pragma once

#include <QHash>
#include <QtGlobal>

namespace talvo {

// A keyboard key by its USB HID usage: page 7 in the upper 16 bits, the usage ID in the lower 16 bits.
struct PhysicalKey {
    quint32 usage = 0;
    bool operator==(const PhysicalKey&) const = default;
};

inline size_t qHash(const PhysicalKey& key, size_t seed = 0) { return ::qHash(key.usage, seed); }

} // namespace talvo
