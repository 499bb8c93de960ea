// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A slider read by its steps' names.
#include "window/stepslideraccessible.h"

#include <QSlider>

#include <utility>

// Answers accessibility queries from the slider's live state, so nothing can go stale; just the
// step names are stored. Clients reach the value and text interfaces through interface_cast().
// Spoken text comes from stepName(), while the value getters and the setter work on the slider's
// own numbers.
StepSliderAccessible::StepSliderAccessible(QSlider* slider, QStringList stepNames)
    : QAccessibleWidget(slider, QAccessible::Slider), stepNames_(std::move(stepNames)) {}

// The result is a bare void*, so each cast must first pick the right base: the bases lie at
// different addresses within the object.
void* StepSliderAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QSlider* StepSliderAccessible::slider() const {
    return static_cast<QSlider*>(widget());
}

// Names count from the slider's minimum: with a minimum of 1, value 3 reads stepNames_[2]. A value
// without a name reads as its number.
QString StepSliderAccessible::stepName() const {
    const int step = slider()->value() - slider()->minimum();
    return step >= 0 && step < stepNames_.size() ? stepNames_[step]
                                                 : QString::number(slider()->value());
}

QString StepSliderAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        return stepName();
    }
    return QAccessibleWidget::text(t);
}

QVariant StepSliderAccessible::currentValue() const {
    return slider()->value();
}

void StepSliderAccessible::setCurrentValue(const QVariant& value) {
    slider()->setValue(value.toInt());
}

QVariant StepSliderAccessible::maximumValue() const {
    return slider()->maximum();
}

QVariant StepSliderAccessible::minimumValue() const {
    return slider()->minimum();
}

QVariant StepSliderAccessible::minimumStepSize() const {
    return slider()->singleStep();
}

// Equal offsets mean an empty selection, in keeping with a selectionCount() of 0.
void StepSliderAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString StepSliderAccessible::text(int startOffset, int endOffset) const {
    const QString name = stepName();
    startOffset = qBound(0, startOffset, int(name.size()));
    // A negative end means the end of the name. Bounding by the start keeps the length from going
    // negative: (3, 1) on four characters gives (3, 3), an empty text.
    endOffset = endOffset < 0 ? int(name.size()) : qBound(startOffset, endOffset, int(name.size()));
    return name.mid(startOffset, endOffset - startOffset);
}

int StepSliderAccessible::characterCount() const {
    return int(stepName().size());
}

QString StepSliderAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
