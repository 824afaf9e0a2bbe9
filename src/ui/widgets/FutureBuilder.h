/// A view of a value that is still pending: empty until the value arrives, then built from it.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

#include <QFuture>
#include <QVBoxLayout>
#include <QWidget>

#include "common/Async.h"
#include "common/Logging.h"

namespace futureview {

template <class T> struct IsOptional : std::false_type {
};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {
};

} // namespace futureview

/// Empty while `future` is pending, and when it ends without a value (an empty optional) or with
/// an error (which is logged); otherwise shows `builder(value)`.
template <class T>
QWidget *futureBuilder(
    QFuture<T> future, std::function<QWidget *(const T &)> builder, QWidget *parent = nullptr)
{
    auto *view = new QWidget(parent);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    async::onFinished(future, view, [view, layout, builder = std::move(builder)](QFuture<T> done) {
        if (const std::exception_ptr error = async::errorOf(done)) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                qCDebug(lcApp) << "futureBuilder:" << e.what();
            } catch (...) {
                qCDebug(lcApp) << "futureBuilder: an unknown error";
            }
            return;
        }
        if (done.resultCount() == 0)
            return;
        const T value = done.result();
        if constexpr (futureview::IsOptional<T>::value) {
            if (!value)
                return;
        }
        if (QWidget *content = builder(value))
            layout->addWidget(content);
        Q_UNUSED(view);
    });
    return view;
}
