/*
 * Gives the desktop runner and box-office chooser their behaviour: both run a flow through
 * RunFlowWithWindow over the stored parent window, and the chooser asks for a box-office pick
 * through a modal picker window built for that one call.
 */
#include "online/ui/DesktopBoxOfficeChooser.h"

#include "online/ui/OnlineFlowFrm.h"
#include "online/ui/SearchBoxOffice_MultResultFrm.h"

int TDesktopFlowRunner::run(TOnlineFlow& flow, const std::function<void()>& start) {
    return RunFlowWithWindow(flow, start, m_parent);
}

int TDesktopBoxOfficeChooser::run(TOnlineFlow& flow, const std::function<void()>& start) {
    return RunFlowWithWindow(flow, start, m_parent);
}

bool TDesktopBoxOfficeChooser::pick(const QString& englishTitle,
                                    const TBoxOfficeSearchResultList& candidates,
                                    TBoxOfficeGross& gross) {
    TSearchBoxOffice_MultResultFrm picker(m_prompt, m_parent);
    return picker.pick(englishTitle, candidates, gross);
}
