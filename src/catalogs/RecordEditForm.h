#pragma once
// The edit-form base now lives with the core's widgets; this keeps the old
// include path building until its last user moves to the new one.

#include "core/widgets/RecordEditForm.h"
