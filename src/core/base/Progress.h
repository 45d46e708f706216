#pragma once
// How long work tells how far it has come, without knowing who shows it:
// `done` out of `total` steps, called on the thread doing the work. A
// receiver may let the user interface breathe in it but must not use the
// database connection the work runs on.

#include <QtGlobal>
#include <functional>

using ProgressCallback = std::function<void(qint64 done, qint64 total)>;
