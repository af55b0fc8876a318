// "Another program" for the end-to-end tests: one multi-line text field with the focus. Whenever its
// text changes it is written to the file named on the command line, and its X window id goes to standard
// output once the window is shown, so a test can give it the focus and read what landed in it.
#include <QApplication>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>

namespace {

void writeText(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        file.commit();
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: %s <text file>\n", argv[0]);
        return 2;
    }
    const QString path = arguments.at(1);

    QPlainTextEdit editor;
    editor.setWindowTitle(QStringLiteral("Talvo e2e text target"));
    editor.setGeometry(900, 100, 480, 320);
    QObject::connect(&editor, &QPlainTextEdit::textChanged, &editor,
                     [&editor, path] { writeText(path, editor.toPlainText()); });
    writeText(path, QString());
    editor.show();
    editor.activateWindow();
    editor.setFocus();
    QTimer::singleShot(0, &editor, [&editor] {
        std::printf("%llu\n", static_cast<unsigned long long>(editor.winId()));
        std::fflush(stdout);
    });
    return app.exec();
}
