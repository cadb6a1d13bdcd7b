// What a rule throws when it refuses what the user typed: the message to show, word for
// word, and the box the user must look at again. Each subject names its boxes:
//
//   struct SlipBoxes { enum Box { Number, Date }; };
//   using SlipRefusal = Refusal<SlipBoxes>;
//   throw SlipRefusal(QStringLiteral("..."), SlipRefusal::Date);
//
// Nothing was written when it is thrown from a check; from a write, the caller's unit is
// rolled back.
#pragma once

#include "kernel/db/Unit.h"

#include <QString>

// A unit that meets one answers it as refused (RunUnit), with the box's number.
template <typename Boxes>
class Refusal : public RuleRefusal, public Boxes {
public:
    using Box = typename Boxes::Box;
    Refusal(const QString &message, Box box) : RuleRefusal(message, int(box)), box(box) {}
    Box box;
};
