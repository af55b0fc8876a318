#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct ps_decoder_s;

namespace local_server {

// One speech decoder with its own copy of the en-us model. Not thread-safe: one per worker.
class Recognizer {
public:
    explicit Recognizer(const QString& modelDir);
    ~Recognizer();
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    // Lower-case words separated by single spaces; empty for silence.
    QString recognize(const std::vector<int16_t>& samples);

private:
    ps_decoder_s* decoder_ = nullptr;
};

} // namespace local_server
