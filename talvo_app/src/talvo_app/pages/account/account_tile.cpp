#include "talvo_app/pages/account/account_tile.h"

#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_app/widgets/frame/authenticated_desktop_header.h"

#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace talvo {
namespace {

// A round avatar with the person icon, 32 across.
class PersonAvatar : public QWidget {
public:
    PersonAvatar() { setFixedSize(32, 32); }

protected:
    void paintEvent(QPaintEvent*) override {
        const orvel::AppTheme& theme = orvel::AppTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.scheme.primaryContainer);
        painter.drawEllipse(QRectF(rect()));
        orvel::paintIcon(painter, QRectF(rect()).adjusted(6, 6, -6, -6), QStringLiteral("person"), theme.scheme.onPrimaryContainer, 20);
    }
};

// Cut with an ellipsis at the width the tile gives it; a long name or address never widens the column.
ElidedLabel* label(const QString& text, int pointSize, bool bold) {
    auto l = new ElidedLabel;
    QFont font = l->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    l->setFont(font);
    l->setFullText(text);
    return l;
}

} // namespace

AccountTile::AccountTile(QWidget* parent)
    : orvel::DataSubjectBuilder<std::optional<AuthUser>>(
          UserBloc::of(parent)->user(),
          [navigation = NavigationBloc::of(parent)](QWidget*, const std::optional<AuthUser>& user) -> QWidget* {
              orvel::TileOptions options;
              options.leading = new PersonAvatar;
              options.showArrow = true;
              options.onTap = [navigation] { navigation->changeState(AccountNavigationState{}); };
              auto names = new QWidget;
              auto column = new QVBoxLayout(names);
              column->setContentsMargins(0, 0, 0, 0);
              column->setSpacing(2);
              if (user) {
                  column->addWidget(label(user->name, 18, true));
                  column->addWidget(label(user->email, 13, false));
              } else {
                  column->addWidget(label(
                      QCoreApplication::translate("AccountTile", "Benutzer wird geladen …"), 13, false));
              }
              auto tile = new orvel::Tile(std::move(options));
              // The names go into the tile's own title column, which takes all the free width of the row
              // (a second column beside it would halve the width the names may use).
              auto row = static_cast<QBoxLayout*>(tile->layout());
              for (int i = 0; i < row->count() && !names->parentWidget(); ++i) {
                  if (auto column = qobject_cast<QBoxLayout*>(row->itemAt(i)->layout());
                      column && column->indexOf(tile->titleLabel()) >= 0) {
                      column->addWidget(names);
                  }
              }
              if (!names->parentWidget()) {
                  row->insertWidget(1, names, 1);
              }
              tile->titleLabel()->hide();
              tile->setAccessibleName(
                  user ? user->name : QCoreApplication::translate("AccountTile", "Benutzer wird geladen …"));
              return tile;
          },
          parent) {}

} // namespace talvo
