#include "talvo_app/utils/interface_font.h"

#include <gtest/gtest.h>

using talvo::installedSansFamily;

TEST(InterfaceFont, TheSystemFamilyWhenInstalledElseAnInstalledSansFamily) {
    const struct {
        const char* name;
        QString system;
        QStringList installed;
        QString expected;
    } cases[] = {
        {"system font installed", QStringLiteral("Segoe UI"), {QStringLiteral("Arial"), QStringLiteral("Segoe UI")},
         QStringLiteral("Segoe UI")},
        {"installed under another case", QStringLiteral("segoe ui"), {QStringLiteral("Segoe UI")}, QStringLiteral("segoe ui")},
        {"missing: Windows' own sans first", QStringLiteral("MS Shell Dlg 2"),
         {QStringLiteral("DejaVu Sans"), QStringLiteral("Tahoma"), QStringLiteral("DejaVu Serif")}, QStringLiteral("Tahoma")},
        {"missing: a Linux sans family", QStringLiteral("Tahoma"),
         {QStringLiteral("DejaVu Serif"), QStringLiteral("dejavu sans"), QStringLiteral("Noto Sans")},
         QStringLiteral("DejaVu Sans")},
        {"no sans family at all", QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Serif")}, QStringLiteral("Tahoma")},
        {"nothing installed", QStringLiteral("Tahoma"), {}, QStringLiteral("Tahoma")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(installedSansFamily(c.system, c.installed), c.expected);
    }
}
