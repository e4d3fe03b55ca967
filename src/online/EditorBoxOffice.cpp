/*
 * Fills the editor's box-office boxes by running online flows through the chooser. Each flow is
 * started inside chooser.run, and only a Done result counts as success. ReadGross reads one page's
 * gross, and Take writes a chosen gross into the boxes or clears them.
 */
#include "online/EditorBoxOffice.h"

#include "app/UserPrompt.h"
#include "online/BoxOfficeDownload.h"
#include "online/BoxOfficeSearch.h"
#include "online/FilmUpdates.h"

namespace {

// Amounts are kept at scale 4; an amount with no value at that scale becomes 0.
TDecimal AtScale4(const TDecimal& amount) {
    return TDecimal(amount.unitsAtScale(4).value_or(0), 4);
}

bool ReadGross(TBoxOfficeChooser& chooser, const QString& address, const QString& title,
               TBoxOfficeGross& gross) {
    TBoxOfficeDownload flow;
    const int result = chooser.run(flow, [&] { flow.start(address, title); });
    // The gross is taken even when the flow did not finish. An empty address falls back to the one
    // that was asked for, so a taken gross always carries a page address.
    gross = flow.gross();
    if (gross.address.isEmpty())
        gross.address = address;
    return result == TOnlineFlow::Done;
}

void Take(TBoxOfficeBoxes& boxes, bool taken, const TBoxOfficeGross& gross) {
    boxes.amount = taken ? AtScale4(gross.amount) : TDecimal(0, 4);
    boxes.address = taken ? gross.address : QString();
}

} // namespace

void UpdateEditorBoxOffice(TBoxOfficeBoxes& boxes, TBoxOfficeChooser& chooser, TUserPrompt& prompt,
                           const QString& title, const QString& englishTitle, const QString& year) {
    TBoxOfficeGross gross;
    if (!boxes.address.trimmed().isEmpty()) {
        // Only the amount is replaced here; the address the user typed stays, and a failed read
        // leaves both unchanged.
        if (ReadGross(chooser, boxes.address.trimmed(), title, gross))
            boxes.amount = AtScale4(gross.amount);
        return;
    }
    TBoxOfficeSearch search;
    if (chooser.run(search, [&] { search.start(englishTitle, year); }) != TOnlineFlow::Done)
        return;
    const TBoxOfficeSearchResultList found = search.results();
    if (found.size() == 1) {
        // The result of the read decides the boxes: success takes the gross, failure clears amount
        // and address.
        Take(boxes, ReadGross(chooser, found.first().Url, title, gross), gross);
    } else if (found.size() > 1) {
        Take(boxes, chooser.pick(englishTitle, found, gross), gross);
    } else if (prompt.askYesNo(
                   QStringLiteral("提示"),
                   QStringLiteral("以英文片名：“%1”在Box Office MOJO网站未搜索到票房信息！"
                                  "\r\n\r\n您可以更换英文片名重新搜索，是否现在重新搜索？")
                       .arg(englishTitle))) {
        // The picker opens with no candidates, so the user can search again under another English
        // title.
        Take(boxes, chooser.pick(englishTitle, {}, gross), gross);
    } else {
        Take(boxes, false, gross);
    }
}
