// A Tk text field in a wish process of its own, focused on the current X display, for typing into.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryFile>

namespace talvo_native_tools::linux_x11 {

// A text field of another toolkit in a process of its own: Tk reads the keymap through Xlib, not through
// xkbcommon as Qt does, and so catches up with a remap on its own schedule.
class TkField {
public:
    TkField() {
        script.open();
        script.write(R"(
fconfigure stdin -encoding utf-8
fconfigure stdout -encoding utf-8
text .t -width 80 -height 20
pack .t
tkwait visibility .t
bind .t <FocusIn> { puts ready; flush stdout; bind .t <FocusIn> {} }
focus -force .t
proc report {} {
    puts [string map [list "\\" "\\\\" "\n" "\\n"] [.t get 1.0 end-1c]]
    flush stdout
}
fileevent stdin readable {
    if {[gets stdin line] < 0} { exit }
    if {$line eq "clear"} { .t delete 1.0 end }
    report
}
)");
        script.flush();
        wish.start(QStringLiteral("wish"), {script.fileName()});
        ready = wish.waitForStarted(10000) && wish.waitForReadyRead(10000) &&
                wish.readLine().trimmed() == "ready";
    }
    ~TkField() {
        wish.closeWriteChannel();
        if (!wish.waitForFinished(3000))
            wish.kill();
        wish.waitForFinished(3000);
    }
    // Empties the field, and answers once it is empty: Tk may handle key strokes before earlier commands.
    QString clear() { return command("clear"); }
    QString text() { return command("get"); }
    bool ready = false;

private:
    // The field's text after the command.
    QString command(const char* name) {
        wish.write(QByteArray(name) + '\n');
        QByteArray line;
        while (!line.endsWith('\n') && (wish.canReadLine() || wish.waitForReadyRead(5000))) {
            line += wish.readLine();
        }
        QString escaped = QString::fromUtf8(line.chopped(line.endsWith('\n') ? 1 : 0));
        QString out;
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            if (escaped[i] == QLatin1Char('\\') && i + 1 < escaped.size()) {
                out += escaped[++i] == QLatin1Char('n') ? QLatin1Char('\n') : escaped[i];
            } else {
                out += escaped[i];
            }
        }
        return out;
    }

    QTemporaryFile script;
    QProcess wish;
};

} // namespace talvo_native_tools::linux_x11
