#pragma once
// Inside the window layer: the queue of posted messages. Qt's event loop dispatches them
// unless a GetMessage or PeekMessage of the program is the one asking for them.

#include "platform/types.h"

class QObject;

namespace plat::detail {

/// While one exists, posted messages wait for the program's own loop to take them.
class QueueHold {
public:
    QueueHold();
    ~QueueHold();
    QueueHold(const QueueHold&) = delete;
    QueueHold& operator=(const QueueHold&) = delete;
};

/// A nested event loop (modal dialog, message box) dispatches posted messages itself
/// while it runs, even when an outer GetMessage was waiting.
class NestedLoopScope {
public:
    NestedLoopScope();
    ~NestedLoopScope();
    NestedLoopScope(const NestedLoopScope&) = delete;
    NestedLoopScope& operator=(const NestedLoopScope&) = delete;

private:
    int savedHolds_;
};

/// The object that lives as long as the application: parent of timers and posted events.
QObject* PumpObject();

}  // namespace plat::detail
