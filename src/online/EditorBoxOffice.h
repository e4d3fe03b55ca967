#pragma once

#include "db/Decimal.h"

#include <QString>

class TBoxOfficeChooser;
class TUserPrompt;

// The film editor's box-office boxes: the amount (dollars, scale 4) and the
// Box Office Mojo page it came from.
struct TBoxOfficeBoxes {
    TDecimal amount;
    QString address;
};

// "在线更新票房信息" of the film editor. With an address in the boxes its page
// is read again and only the amount changes (on success). Without one Box
// Office Mojo is searched for the English title in the year: one candidate is
// read (success sets amount and address, failure clears both), several go to
// the picker (OK sets, Cancel clears), none leads to the question whether to
// search again (Yes opens the empty picker, No clears). A search that does not
// finish changes nothing.
void UpdateEditorBoxOffice(TBoxOfficeBoxes& boxes, TBoxOfficeChooser& chooser, TUserPrompt& prompt,
                           const QString& title, const QString& englishTitle, const QString& year);
