#pragma once

#include <Qt>

// For right-to-left layout: with swap set, an alignment with a left or
// right bit becomes right-aligned (other bits kept); otherwise the
// alignment comes back unchanged.
Qt::Alignment swapHorizontalAlignment(Qt::Alignment alignment, bool swap);
