// SPDX-License-Identifier: GPL-3.0-or-later
// Tasks from other threads, run on the GUI thread by its event loop.
#pragma once

#include "engine/Platform.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace orvane::app {

class QtMainQueue final : public engine::MainQueue {
public:
    void async(std::function<void()> task) override
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task),
                                  Qt::QueuedConnection);
    }
};

} // namespace orvane::app
