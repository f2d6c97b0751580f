// The window's colours, in one place so every widget agrees.
#pragma once

#include <QColor>

namespace vandrel::app::TTheme {

inline const QColor Accent{0x1f, 0x6f, 0xb2};
inline const QColor AccentDark{0x18, 0x3b, 0x5c};
inline const QColor Text{0x23, 0x2f, 0x3b};
inline const QColor MutedText{0x63, 0x70, 0x7d};
inline const QColor Border{0xd3, 0xdb, 0xe4};
inline const QColor Track{0xe3, 0xe9, 0xef};
inline const QColor Disabled{0xdf, 0xe4, 0xea};
inline const QColor DisabledText{0x9a, 0xa5, 0xb1};
inline const QColor SecondaryHover{0xf1, 0xf5, 0xf9};
inline const QColor Focus{0xff, 0xff, 0xff, 0xb0};
// Pixels of this colour in the background picture are see-through.
inline const QColor ColourKey{0xff, 0x00, 0xd8};

}  // namespace vandrel::app::TTheme
