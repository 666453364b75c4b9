#pragma once

#include "ContentButton.h"

#include <functional>

class CapsuleLabel;
class LineLimitedLabel;
class SymbolButton;

// The card in the task list that names the later area, counts the tasks waiting there and opens or closes
// the quadrant board. It follows the board switch only, not a board shown just for a drag.
class LaterCard : public ContentButton
{
    Q_OBJECT

public:
    struct Values
    {
        int deferredCount = 0;
        bool isQuadrantBoardVisible = false;

        friend bool operator==(const Values &, const Values &) = default;
    };

    explicit LaterCard(QWidget *parent = nullptr);

    void setValues(const Values &values);
    const Values &values() const { return m_values; }
    // Runs at each click.
    void setToggleAction(std::function<void()> toggle);

    static QString accessibleLabel(int deferredCount);

    CapsuleLabel *countLabel() const { return m_count; }
    LineLimitedLabel *switchLabel() const { return m_switch; }
    SymbolButton *chevron() const { return m_chevron; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Values m_values;
    bool m_hasValues = false;
    std::function<void()> m_toggle;
    CapsuleLabel *m_count = nullptr;
    LineLimitedLabel *m_switch = nullptr;
    SymbolButton *m_chevron = nullptr;
};
