#pragma once

#include <QAbstractButton>

// A plain button whose label is a row of ordinary widgets (symbols, texts, capsules) laid out by the layout
// the owner installs. The parts only draw: every click anywhere in the button's rectangle is the button's.
class ContentButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ContentButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;
};
