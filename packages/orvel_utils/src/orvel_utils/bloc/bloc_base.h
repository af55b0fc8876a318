#pragma once

namespace orvel {

// Marks a type as publishable through BlocProvider. Blocs are plain objects shared by std::shared_ptr;
// each one that needs cleaning up has its own operation for it.
class BlocBase {
public:
    virtual ~BlocBase() = default;
};

} // namespace orvel
