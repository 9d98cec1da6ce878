#pragma once
// The look the error log and the configuration memo share.

#include "widgets/look.h"
#include "widgets/memo.h"

namespace options {

// Sky blue, every line centred, a vertical scroll bar only, bold "MS Sans Serif" 11 pixels.
inline void setListMemoLook(widgets::Memo *memo)
{
    widgets::setBase(memo, widgets::kSkyBlue);
    widgets::centreLines(memo);
    memo->setScrollBars(widgets::ScrollBars::Vertical);
    memo->setFont(widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11, true));
}

} // namespace options
