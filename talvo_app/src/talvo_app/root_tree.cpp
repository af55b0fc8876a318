/*
 * Builds the widget tree below the window. The application core's blocs are provided around a
 * holder, and the holder contains the translucent background driven by the app settings bloc.
 * Inside that background, a ServerCoreBuilder replaces its content for each server core. With no
 * core yet the content is a loading view. With a core, that core's blocs are provided around an
 * AppLoader, all placed under a toast host.
 */
#include "talvo_app/root_tree.h"

#include "talvo_frame/translucent_container.h"

#include "orvel_components/base/toasts/toast_host.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_utils/bloc/bloc_provider.h"

#include <QVBoxLayout>

namespace talvo {
namespace {

// Called by the ServerCoreBuilder with a null core at first, and again with the null result of a
// failed build.
QWidget* serverCoreContent(QWidget* context, const std::shared_ptr<AppCore>& appCore,
                           const std::shared_ptr<ServerCore>& core, const RootTreeOptions& options) {
    if (!core) {
        return new LoadingApp(context);
    }
    auto content = new QWidget;
    // The toast host wraps the content and is returned in its place, so the host is what the
    // builder shows.
    auto host = new orvel::ToastHost(content, context);
    auto inner = new QWidget;
    orvel::flushColumn(content)->addWidget(orvel::MultiBlocProvider::build(core->blocDefiners(), inner));
    orvel::flushColumn(inner)->addWidget(new AppLoader(appCore, core, options.pages, options.authenticatedCores, inner));
    return host;
}

} // namespace

QWidget* buildRootTree(std::shared_ptr<AppCore> appCore, RootTreeOptions options, QWidget* window) {
    auto holder = new QWidget;
    // The bloc provider built around the holder is the tree's top widget, built with the window as
    // its last argument.
    auto root = orvel::MultiBlocProvider::build(appCore->blocDefiners(), holder, window);
    auto inner = new QWidget;
    orvel::flushColumn(holder)->addWidget(new SettingsTranslucentContainer(appCore->appSettingsBloc, inner, holder));
    // The lambda below captures options by value, so the copied pages and authenticated-core
    // factory stay available for every later core.
    auto factory = options.serverCores;
    orvel::flushColumn(inner)->addWidget(new ServerCoreBuilder(
        appCore,
        [appCore, options](QWidget* context, std::shared_ptr<ServerCore> core) {
            return serverCoreContent(context, appCore, core, options);
        },
        factory, inner));
    return root;
}

} // namespace talvo
