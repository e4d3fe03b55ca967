#pragma once

class QWidget;

// Gives a window and every widget inside it the interface font the user chose
// ("Options"/"FontID" in the settings file: 0 宋体, anything else 微软雅黑).
// Widgets designed at 8 points grow to 9, which these faces need to stay legible.
// Called as each window is built.
void ApplyUserFont(QWidget* window);
