/// The connection-manager window's models over the stand-in: the window's incoming-connection
/// model with clients added as the core's events would add them, and the window's click guard.
#pragma once

#include <memory>

#include <QJsonObject>

#include "ModelTest.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "models/cm/CmClickGuard.h"
#include "models/cm/ServerModel.h"
#include "models/window/WindowModels.h"

class CmFixture : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_context = &openedContext(QStringLiteral("cm"));
        m_models = std::make_unique<WindowModels>(*m_context, nullptr);
        m_guard = std::make_unique<CmClickGuard>(*m_context);
        // The model's first tick runs as soon as the core's options are in; let it pass.
        const QString start = server().serverPasswd();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server().serverPasswd() != start; }));
    }
    void TearDown() override
    {
        m_guard.reset();
        m_models.reset();
        ModelTest::TearDown();
    }

    ModelContext &context() { return *m_context; }
    ServerModel &server() { return m_models->serverModel(); }
    CmClickGuard &guard() { return *m_guard; }

    static Client client(int id, ClientType kind = ClientType::remote, bool authorized = true)
    {
        Client c;
        c.id = id;
        c.authorized = authorized;
        c.isViewCamera = kind == ClientType::camera;
        c.isFileTransfer = kind == ClientType::file;
        c.isTerminal = kind == ClientType::terminal;
        c.portForward = kind == ClientType::portForward ? QStringLiteral("80") : QString();
        c.name = QStringLiteral("visitor ") + QString::number(id);
        c.peerId = QString::number(100000000 + id);
        c.keyboard = c.clipboard = c.audio = c.file = true;
        return c;
    }
    /// The client as the core's "add_connection" event brings it.
    void add(const Client &c)
    {
        server().addConnection({{QStringLiteral("name"), QStringLiteral("add_connection")},
            {QStringLiteral("client"), c.toJson()}});
    }
    void setLocalOption(const QString &key, const QString &value)
    {
        testcore::resultOf(context().platformFFI().mainOps().mainSetLocalOption(key, value));
    }
    void setOption(const QString &key, const QString &value)
    {
        testcore::resultOf(context().platformFFI().mainOps().mainSetOption(key, value));
    }
    /// The guard lets clicks through at once, as with "allow-remote-cm-modification" "Y".
    void allowRemoteClicks()
    {
        setLocalOption(QStringLiteral("allow-remote-cm-modification"), QStringLiteral("Y"));
    }

private:
    ModelContext *m_context = nullptr;
    std::unique_ptr<WindowModels> m_models;
    std::unique_ptr<CmClickGuard> m_guard;
};
