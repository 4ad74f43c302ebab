// Amiga periods for the song format's 36 notes, by finetune.
#pragma once

enum { PERIOD_MIN = 113, PERIOD_MAX = 856, NOTE_COUNT = 36 };

// The period of note 1..36 at finetune 0..15 (8..15 are -8..-1), held within 113..856.
// 0 for a note outside 1..36.
int note_period(int note, int finetune);
// The note 1..36 whose period at this finetune lies nearest to the given period.
int nearest_note(int period, int finetune);
// Output samples a second for an Amiga period: the PAL clock over the period.
double period_rate(int period);
