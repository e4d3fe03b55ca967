/*
 * Turns a skin id into an application-wide look: Qt's Fusion style plus a palette built from one
 * of three fixed colour sets. Colours picks the set, MakePalette maps its fields to palette roles,
 * and ApplySkin changes the style and the palette only where they differ from the current ones.
 */
#include "app/ui/Skin.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

// One scheme: its settings name and the colours from which every palette role is derived.
struct TSkinColours {
    const char* name;
    QColor window;
    QColor text;
    QColor base;
    QColor alternateBase;
    QColor button;
    QColor highlight;
    QColor highlightedText;
    QColor disabledText;
    QColor toolTip;
    QColor link;
};

QColor Rgb(QRgb value) {
    return QColor::fromRgb(value);
}

// The sets are function-local statics, built once on the first call, so the returned reference
// stays valid for the rest of the run.
const TSkinColours& Colours(int skinId) {
    static const TSkinColours Blue{.name = "Office2007Blue",
                                   .window = Rgb(0xdbe7f6),
                                   .text = Rgb(0x152a4a),
                                   .base = Rgb(0xffffff),
                                   .alternateBase = Rgb(0xeef4fb),
                                   .button = Rgb(0xe6effa),
                                   .highlight = Rgb(0x3d79c7),
                                   .highlightedText = Rgb(0xffffff),
                                   .disabledText = Rgb(0x8a98ab),
                                   .toolTip = Rgb(0xfffbe6),
                                   .link = Rgb(0x1f5fb4)};
    static const TSkinColours Black{.name = "Office2007Black",
                                    .window = Rgb(0x3f4247),
                                    .text = Rgb(0xeef0f3),
                                    .base = Rgb(0x2a2c30),
                                    .alternateBase = Rgb(0x33363a),
                                    .button = Rgb(0x52565c),
                                    .highlight = Rgb(0xd98f2b),
                                    .highlightedText = Rgb(0x1a1a1a),
                                    .disabledText = Rgb(0x868a90),
                                    .toolTip = Rgb(0x2a2c30),
                                    .link = Rgb(0xf0b05a)};
    static const TSkinColours Silver{.name = "Office2007Silver",
                                     .window = Rgb(0xe8ebef),
                                     .text = Rgb(0x22262b),
                                     .base = Rgb(0xffffff),
                                     .alternateBase = Rgb(0xf3f5f7),
                                     .button = Rgb(0xf2f4f7),
                                     .highlight = Rgb(0x6b87ab),
                                     .highlightedText = Rgb(0xffffff),
                                     .disabledText = Rgb(0x9a9fa6),
                                     .toolTip = Rgb(0xfffbe6),
                                     .link = Rgb(0x3a5f92)};
    // Ids 1 and 2 choose their schemes; 0, negative ids and anything above 2 all give Blue.
    switch (skinId) {
    case 1:
        return Black;
    case 2:
        return Silver;
    default:
        return Blue;
    }
}

QPalette MakePalette(const TSkinColours& c) {
    // The two-colour constructor derives every role from button and window, including the light
    // and dark shades used for bevels. The lines below then override the roles the scheme sets
    // itself.
    QPalette palette(c.button, c.window);
    palette.setColor(QPalette::WindowText, c.text);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::ButtonText, c.text);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::AlternateBase, c.alternateBase);
    palette.setColor(QPalette::Highlight, c.highlight);
    palette.setColor(QPalette::HighlightedText, c.highlightedText);
    palette.setColor(QPalette::ToolTipBase, c.toolTip);
    palette.setColor(QPalette::ToolTipText, c.text);
    palette.setColor(QPalette::PlaceholderText, c.disabledText);
    palette.setColor(QPalette::Link, c.link);
    palette.setColor(QPalette::BrightText, Qt::white);
    // Disabled widgets get dimmed text, entry fields in the window colour and a greyed highlight.
    // Other disabled roles keep what the constructor derived.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c.disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, c.window);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, c.disabledText);
    return palette;
}

} // namespace

const char* SkinName(int skinId) {
    return Colours(skinId).name;
}

void ApplySkin(int skinId) {
    // Setting a style or palette polishes every widget again, even when
    // nothing changes: the start applies the skin three times.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette palette = MakePalette(Colours(skinId));
    // When the palette is equal to the current one, nothing is set, so applying the same id again
    // causes no re-polish.
    if (QApplication::palette() != palette)
        QApplication::setPalette(palette);
}
