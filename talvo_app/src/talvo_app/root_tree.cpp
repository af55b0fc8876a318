#include "talvo_app/root_tree.h"

#include "talvo_frame/translucent_container.h"

#include "orvel_components/base/toasts/toast_host.h"
#include "orvel_utils/bloc/bloc_provider.h"

#include <QVBoxLayout>

namespace talvo {
namespace {

QVBoxLayout* fill(QWidget* widget) {
    auto layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QWidget* serverCoreContent(QWidget* context, const std::shared_ptr<AppCore>& appCore,
                           const std::shared_ptr<ServerCore>& core, const RootTreeOptions& options) {
    if (!core) {
        return new LoadingApp(context);
    }
    auto content = new QWidget;
    auto host = new orvel::ToastHost(content, context);
    auto inner = new QWidget;
    fill(content)->addWidget(orvel::MultiBlocProvider::build(core->blocDefiners(), inner));
    fill(inner)->addWidget(new AppLoader(appCore, core, options.pages, options.authenticatedCores, inner));
    return host;
}

} // namespace

QWidget* buildRootTree(std::shared_ptr<AppCore> appCore, RootTreeOptions options, QWidget* window) {
    auto holder = new QWidget;
    auto root = orvel::MultiBlocProvider::build(appCore->blocDefiners(), holder, window);
    auto inner = new QWidget;
    fill(holder)->addWidget(new SettingsTranslucentContainer(appCore->appSettingsBloc, inner, holder));
    auto factory = options.serverCores;
    fill(inner)->addWidget(new ServerCoreBuilder(
        appCore,
        [appCore, options](QWidget* context, std::shared_ptr<ServerCore> core) {
            return serverCoreContent(context, appCore, core, options);
        },
        factory, inner));
    return root;
}

} // namespace talvo
