#pragma once

#include "model/MovieTypes.h"

#include <QDialog>

#include <optional>

class QComboBox;
struct TMovieReferenceLists;

// One audio track of the copy: language, format, channels and bit rate, each
// offering the values stored for other copies.
class TMovieProperty_AudioPropertyFrm : public QDialog {
    Q_OBJECT

public:
    // Without a track: "音轨属性 - 增加", else "音轨属性 - 编辑" showing it.
    TMovieProperty_AudioPropertyFrm(const TMovieReferenceLists& lists,
                                    const std::optional<TAudio>& track, QWidget* parent = nullptr);

    // The four texts, trimmed (the number is the list's to give).
    TAudio track() const;

private:
    QComboBox* m_language;
    QComboBox* m_format;
    QComboBox* m_channel;
    QComboBox* m_bitRate;
};
