#include "editing/ItemForm.h"

// Anchors the vtable and the meta-object of the form base in one translation unit.
ItemForm::~ItemForm() = default;
