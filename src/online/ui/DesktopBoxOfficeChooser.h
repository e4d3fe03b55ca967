#pragma once

#include "online/FilmUpdates.h"

class QWidget;
class TUserPrompt;

// The desktop program's way through the film updates: every download behind
// its progress window, the box-office picker as a window.
class TDesktopFlowRunner : public TOnlineFlowRunner {
public:
    explicit TDesktopFlowRunner(QWidget* parent)
        : m_parent(parent) {}
    int run(TOnlineFlow& flow, const std::function<void()>& start) override;

private:
    QWidget* m_parent;
};

class TDesktopBoxOfficeChooser : public TBoxOfficeChooser {
public:
    TDesktopBoxOfficeChooser(TUserPrompt& prompt, QWidget* parent)
        : m_prompt(prompt)
        , m_parent(parent) {}

    int run(TOnlineFlow& flow, const std::function<void()>& start) override;
    bool pick(const QString& englishTitle, const TBoxOfficeSearchResultList& candidates,
              TBoxOfficeGross& gross) override;

private:
    TUserPrompt& m_prompt;
    QWidget* m_parent;
};
