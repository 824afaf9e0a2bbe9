/// The Velthar program run as a process by a scenario test, with its whole output kept.
#pragma once

#include <algorithm>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

/// One Velthar process, killed at the end of the test if it still runs.
class VeltharProcess
{
public:
    VeltharProcess(const QProcessEnvironment &environment, const QStringList &arguments)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(VELTHAR_PROGRAM), arguments);
    }
    ~VeltharProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    /// Waits until a line of the output holds every one of `parts`.
    bool waitForLine(const QStringList &parts, int timeoutMs = 15000)
    {
        return QTest::qWaitFor([&] { return hasLine(parts); }, timeoutMs);
    }
    bool hasLine(const QStringList &parts)
    {
        m_output += QString::fromUtf8(m_process.readAll());
        const QStringList lines = m_output.split(u'\n');
        return std::any_of(lines.cbegin(), lines.cend(), [&parts](const QString &line) {
            return std::all_of(parts.cbegin(), parts.cend(),
                [&line](const QString &part) { return line.contains(part); });
        });
    }
    /// The exit code once the process ended by itself, or -1.
    int waitForExit(int timeoutMs = 15000)
    {
        if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        m_output += QString::fromUtf8(m_process.readAll());
        return m_process.exitCode();
    }
    const QString &output() const { return m_output; }
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    QString m_output;
};

/// A test whose Velthar processes have a home of their own: a runtime folder (so they never meet
/// a Velthar the user runs), the core's data folder, and the offscreen platform.
class VeltharProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        const QDir home(m_home.path());
        ASSERT_TRUE(home.mkpath(QStringLiteral("run")) && home.mkpath(QStringLiteral("data")));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        environment.insert(
            QStringLiteral("QUORVANE_DATA_DIR"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("VELTHAR_CORE_LIBRARY"));
    }

    /// Where the core keeps its stores for these processes.
    QString dataFolder() const { return QDir(m_home.path()).filePath(QStringLiteral("data")); }

    QProcessEnvironment environment;

private:
    QTemporaryDir m_home;
};
