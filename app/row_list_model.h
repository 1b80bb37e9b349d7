// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractListModel>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kgh::app {

// The rows of the list box. A run appends rows much faster than a view can follow, so rows
// are kept in one text buffer and handed to the view in batches at flush().
class RowListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kMaxRows = std::numeric_limits<int>::max();

    explicit RowListModel(int capacity = kMaxRows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Keeps the row; throws ProgramError(kUnableToInsertLine) when it cannot, keeping the
    // rows before it.
    void append(std::string_view row);
    // Lets the view see every row appended so far.
    void flush();
    void clear();
    // Rows appended, whether the view has seen them yet or not.
    int storedRows() const { return static_cast<int>(ends_.size()); }

private:
    std::string text_;
    std::vector<size_t> ends_;
    int shown_ = 0;
    int capacity_;
};

} // namespace kgh::app
