/*
 * Swaps in a process-wide Qt message handler for as long as the object lives and stores each
 * message text in a static list. The state is static because Qt takes a plain function pointer, so
 * two captures must not overlap.
 */
#pragma once

#include <QLoggingCategory>
#include <QStringList>

/// Captures every log line while it lives, debug lines of the application included.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("velthar.*.debug=true"));
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        // The collected lines stay in the static list until the next capture clears them.
        qInstallMessageHandler(s_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    const QStringList &lines() const { return s_lines; }
    QStringList matching(const QString &text) const { return s_lines.filter(text); }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        s_lines.append(message);
    }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};
