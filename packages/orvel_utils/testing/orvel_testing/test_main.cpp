/*
 * Starts Qt before the tests, naming the application so QSettings and data paths use a test-only
 * location.
 */
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Talvo"));
    QCoreApplication::setApplicationName(QStringLiteral("TalvoTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
