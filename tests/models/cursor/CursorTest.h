/// Cursor models over fake links in a window without a core; shapes made to order.
#pragma once

#include <memory>

#include "FakeCursorLinks.h"
#include "ModelTest.h"
#include "models/cursor/CursorModel.h"

class CursorTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_context = &newContext();
    }

    ModelContext &context() { return *m_context; }

    /// A model of the test's window with its own links state.
    std::unique_ptr<CursorModel> makeModel(std::shared_ptr<FakeCursorLinks::State> state = {})
    {
        if (!state)
            state = std::make_shared<FakeCursorLinks::State>();
        m_states.push_back(state);
        return std::make_unique<CursorModel>(*m_context, std::make_unique<FakeCursorLinks>(state));
    }
    /// The links state of the model made last.
    FakeCursorLinks::State &links() { return *m_states.back(); }

    /// A width × height shape of one colour, as the peer sends it (RGBA).
    static CursorShape shape(
        int width, int height, int hotx = 0, int hoty = 0, QRgb colour = qRgba(10, 20, 30, 255))
    {
        QByteArray colors;
        colors.reserve(qsizetype(width) * height * 4);
        for (int i = 0; i < width * height; ++i) {
            colors.append(char(qRed(colour)));
            colors.append(char(qGreen(colour)));
            colors.append(char(qBlue(colour)));
            colors.append(char(qAlpha(colour)));
        }
        return {hotx, hoty, width, height, colors};
    }
    static void receive(CursorModel &model, const QString &id, const CursorShape &s)
    {
        model.updateCursorData(id, s.hotx, s.hoty, s.width, s.height, s.colors);
    }
    /// The peer switches to `id` and sends its shape.
    static void show(CursorModel &model, const QString &id, const CursorShape &s)
    {
        model.setId(id);
        receive(model, id, s);
    }

private:
    ModelContext *m_context = nullptr;
    std::vector<std::shared_ptr<FakeCursorLinks::State>> m_states;
};
