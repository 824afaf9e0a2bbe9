/*
 * Keeps one core and one control entry in function-local statics, opened on first use, and builds
 * a new binding over them for each test. The accessors dereference that binding, so they may be
 * called only between SetUp and TearDown.
 */
#include "TestCore.h"

#include "binding/QuorvaneImpl.h"

namespace testcore {

CoreLibrary &library()
{
    static std::unique_ptr<CoreLibrary> core = CoreLibrary::open();
    return *core;
}

CoreControl &control()
{
    static CoreControl control(library());
    return control;
}

} // namespace testcore

CoreTest::CoreTest() = default;
// Defined here because destroying the unique_ptr needs the complete QuorvaneImpl, which the header
// only declares.
CoreTest::~CoreTest() = default;

QuorvaneGeneralOps &CoreTest::generalOps()
{
    return *m_impl;
}

QuorvaneFlagOps &CoreTest::flagOps()
{
    return *m_impl;
}

QuorvaneInstallOps &CoreTest::installOps()
{
    return *m_impl;
}

QuorvaneMainOps &CoreTest::mainOps()
{
    return *m_impl;
}

QuorvaneSessionOps &CoreTest::sessionOps()
{
    return *m_impl;
}

QuorvaneCmOps &CoreTest::cmOps()
{
    return *m_impl;
}

void CoreTest::SetUp()
{
    testcore::control().reset();
    testcore::control().request({{"cmd", "dataDir"}, {"path", m_dataDir.path().toStdString()}});
    m_impl = std::make_unique<QuorvaneImpl>(testcore::library(), m_bindings);
}

void CoreTest::TearDown()
{
    m_impl.reset();
}
