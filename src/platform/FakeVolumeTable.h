#pragma once

#include "platform/Volumes.h"

#include <utility>

// A volume table made of given entries: path repair and disk matching are tested
// with it, independent of the disks of the machine running the tests.
class TFakeVolumeTable : public TVolumeTable {
public:
    TFakeVolumeTable() = default;
    explicit TFakeVolumeTable(QList<TVolume> volumes)
        : m_volumes(std::move(volumes)) {}

    void Add(const QString& rootPath, const QString& label, bool isFixed = true) {
        m_volumes.append(TVolume{rootPath, label, isFixed, -1, -1});
    }

    QList<TVolume> Volumes() const override { return m_volumes; }

private:
    QList<TVolume> m_volumes;
};
