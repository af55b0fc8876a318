#pragma once

#include "talvo_app/core/app_core.h"
#include "talvo_app/core/server_core.h"

#include "orvel_utils/data_subject/data_subject_builder.h"

#include <functional>
#include <memory>

namespace talvo {

// Follows the server choice once it is read: every published choice starts a new server core build; the
// newest build's core is shown once it is ready (until then the previous one stays), a replaced build is
// never shown.
class ServerCoreBuilder : public orvel::RebuildingWidget {
public:
    using Builder = std::function<QWidget*(QWidget* context, std::shared_ptr<ServerCore> core)>;
    using CoreFactory =
        std::function<QCoro::Task<std::shared_ptr<ServerCore>>(std::optional<ServerConfigSettings> settings)>;

    ServerCoreBuilder(std::shared_ptr<AppCore> appCore, Builder builder, CoreFactory factory = defaultFactory(),
                      QWidget* parent = nullptr);

    const std::shared_ptr<ServerCore>& current() const { return current_; }
    static CoreFactory defaultFactory();

    // Called when a build ends; results of replaced builds are dropped.
    void finish(int generation, std::shared_ptr<ServerCore> core);

private:
    void start(const std::optional<ServerConfigSettings>& settings);

    Builder builder_;
    CoreFactory factory_;
    std::shared_ptr<ServerCore> current_;
    int generation_ = 0;
    orvel::Subscription subscription_;
};

} // namespace talvo
