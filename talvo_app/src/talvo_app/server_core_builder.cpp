#include "talvo_app/server_core_builder.h"

#include "orvel_utils/async/fire_and_forget.h"

#include <QPointer>

namespace talvo {
namespace {

QCoro::Task<> awaitServerCore(QPointer<ServerCoreBuilder> builder, int generation,
                              QCoro::Task<std::shared_ptr<ServerCore>> build) {
    std::shared_ptr<ServerCore> core;
    try {
        core = co_await std::move(build);
    } catch (...) {
        if (builder) {
            builder->finish(generation, nullptr);
        }
        throw;
    }
    if (builder) {
        builder->finish(generation, std::move(core));
    }
}

} // namespace

ServerCoreBuilder::CoreFactory ServerCoreBuilder::defaultFactory() {
    return [](std::optional<ServerConfigSettings> settings) { return buildServerCore(std::move(settings)); };
}

ServerCoreBuilder::ServerCoreBuilder(std::shared_ptr<AppCore> appCore, Builder builder, CoreFactory factory,
                                     QWidget* parent)
    : orvel::RebuildingWidget(parent), builder_(std::move(builder)), factory_(std::move(factory)) {
    replaceContent(builder_(this, nullptr));
    subscription_ = appCore->serverConfigBloc->settings().listen(
        [this](const std::optional<ServerConfigSettings>& settings) {
            // Nothing is published until the stored choice is read (it then always holds a choice, the
            // preset at worst). A core built before that would read the keyring only to be replaced.
            if (settings) {
                start(settings);
            }
        });
}

void ServerCoreBuilder::start(const std::optional<ServerConfigSettings>& settings) {
    const int generation = ++generation_;
    orvel::fireAndForget(awaitServerCore(QPointer<ServerCoreBuilder>(this), generation, factory_(settings)));
}

void ServerCoreBuilder::finish(int generation, std::shared_ptr<ServerCore> core) {
    if (generation != generation_) {
        return;
    }
    // A failed build shows the loading shell until the next choice arrives.
    current_ = std::move(core);
    replaceContent(builder_(this, current_));
}

} // namespace talvo
