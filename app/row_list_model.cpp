// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "row_list_model.h"

#include <QSize>
#include <QString>

#include <new>
#include <stdexcept>

#include "application.h"
#include "error_display.h"
#include "errors.h"

namespace kgh::app {

// Rows lie back to back in one UTF-8 buffer beside a list of their end offsets, from which a Qt
// view's text is cut on request. Appending only grows this storage; the row count the view works
// with moves on at a flush, which announces the whole backlog as one insertion. Clearing resets
// both together.
RowListModel::RowListModel(int capacity, QObject *parent) : QAbstractListModel(parent), capacity_(capacity) {}

int RowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shown_;
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= shown_)
        return {};
    const auto row = static_cast<size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        // After "ab" and "cde", ends_ holds 2 and 5, so row 1 is the 3 bytes from offset 2.
        const size_t begin = row == 0 ? 0 : ends_[row - 1];
        return QString::fromUtf8(text_.data() + begin, static_cast<qsizetype>(ends_[row] - begin));
    }
    case Qt::SizeHintRole:
        // No width of its own: rows never widen the list, long ones are cut off.
        return QSize(0, kLineHeight);
    default:
        return {};
    }
}

void RowListModel::append(std::string_view row)
{
    if (storedRows() >= capacity_)
        throw ProgramError(std::string(kUnableToInsertLine));
    const size_t oldSize = text_.size();
    try {
        text_.append(row);
        ends_.push_back(text_.size());
    } catch (const std::bad_alloc &) {
        // If push_back threw, the text is already in; cutting it off keeps the buffer's end equal
        // to the last offset.
        text_.resize(oldSize);
        throw ProgramError(std::string(kUnableToInsertLine));
    } catch (const std::length_error &) {
        text_.resize(oldSize);
        throw ProgramError(std::string(kUnableToInsertLine));
    }
}

void RowListModel::flush()
{
    const int stored = storedRows();
    if (stored == shown_)
        return;
    // The last index is inclusive: 3 shown and 5 stored announces rows 3 to 4.
    beginInsertRows(QModelIndex(), shown_, stored - 1);
    shown_ = stored;
    endInsertRows();
}

void RowListModel::clear()
{
    beginResetModel();
    text_.clear();
    ends_.clear();
    shown_ = 0;
    endResetModel();
}

} // namespace kgh::app
