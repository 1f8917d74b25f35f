#include "gui/text/ZAlignment.h"

Qt::Alignment swapHorizontalAlignment(Qt::Alignment alignment, bool swap)
{
    const Qt::Alignment sides = Qt::AlignLeft | Qt::AlignRight;
    if (!swap || !alignment || !(alignment & sides))
        return alignment;
    return (alignment & ~sides) | Qt::AlignRight;
}
