#pragma once

#include "editing/ItemKindAdapter.h"

#include <memory>
#include <vector>

// The item kinds the properties column offers, each with its control names, add dialog and
// form. A new kind adds its factory here and to available().
namespace ItemKinds {

std::unique_ptr<ItemKindAdapter> mainText();
std::unique_ptr<ItemKindAdapter> positionedText();
std::unique_ptr<ItemKindAdapter> picture();
std::unique_ptr<ItemKindAdapter> qrCode();
std::unique_ptr<ItemKindAdapter> barcode();

// Every kind, in store order.
std::vector<std::unique_ptr<ItemKindAdapter>> available();

} // namespace ItemKinds
