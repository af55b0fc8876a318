/*
 * Provides section titles: a bold label, a padded version of it, and a row with actions after it.
 */
#include "orvel_components/base/other/section_header.h"

#include <QHBoxLayout>

namespace orvel {

SectionHeader::SectionHeader(const QString& title, QWidget* parent) : QLabel(title, parent) {
    QFont f = font();
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

PaddedSectionHeader::PaddedSectionHeader(const QString& title, QWidget* parent) : QWidget(parent) {
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 8);
    row->addWidget(new SectionHeader(title, this));
}

SectionHeaderWithActions::SectionHeaderWithActions(const QString& title, const QList<QWidget*>& actions, QWidget* parent)
    : QWidget(parent) {
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The title's stretch of 1 takes the spare width and pushes the actions to the end of the row.
    row->addWidget(new SectionHeader(title, this), 1);
    for (QWidget* action : actions) {
        row->addWidget(action);
    }
}

} // namespace orvel
