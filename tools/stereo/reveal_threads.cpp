// Rows searched on several threads; the plan and the pass across rows as the engine gives them.
#include "tools/stereo/reveal_threads.h"

#include <atomic>
#include <memory>
#include <vector>

#include "engine/reveal_settle.h"
#include "tools/stereo/parallel_rows.h"
#include "tools/stereo/sub_pixel.h"

// Runs the engine's period search over bands of rows on several threads and turns the result into
// grey levels. reveal_to_grey is the outermost step: it gets whole periods from
// reveal_periods_threaded, or finer ones from reveal_fine_threaded, which starts from the same
// search, and both ways end in fine_periods_to_grey. All bands write into one shared periods
// array, so each pass depends on the one before it having covered the full height.
int reveal_periods_threaded(const uint8_t* pixels, int width, int height, const Palette& palette,
                            const RevealOptions& options, int threads, uint16_t* periods, RevealPlan* plan_out) {
    std::unique_ptr<RevealPlan> plan(new RevealPlan);
    if (!periods || !reveal_plan(pixels, width, height, palette, options, plan.get())) return 0;
    // Any band may clear this and none sets it again, so the order in which bands finish does not
    // matter.
    std::atomic<bool> ok{true};
    for_each_row_band(height, threads, [&](int from, int to) {
        if (!reveal_rows(*plan, pixels, from, to, periods)) ok = false;
    });
    if (!ok || !reveal_across_rows(width, height, periods)) return 0;
    if (reveal_settles(*plan)) {
        std::vector<uint8_t> changed(static_cast<size_t>(height), 1);
        std::unique_ptr<RevealSettleMemory> memory(new RevealSettleMemory);
        // Without this memory the sweeps still run, handed a null pointer, so a failure here does
        // not fail the search.
        if (!reveal_settle_memory(width, height, memory.get())) memory.reset();
        // Within a sweep one parity is finished over the whole height before the other starts; a
        // failed band stops all later passes.
        for (int sweep = 0; ok && sweep < REVEAL_SETTLE_SWEEPS; ++sweep)
            for (int parity = 0; ok && parity < 2; ++parity)
                for_each_row_band(height, threads, [&](int from, int to) {
                    if (!reveal_settle_rows(*plan, pixels, parity, from, to, periods, changed.data(), memory.get()))
                        ok = false;
                });
        if (ok)
            for_each_row_band(height, threads,
                              [&](int from, int to) { reveal_fill_one_eye(*plan, pixels, from, to, periods); });
    }
    if (ok) reveal_keep_to_far_plane(*plan, periods);
    if (ok && plan_out) *plan_out = *plan;
    return ok;
}

int reveal_fine_threaded(const IndexedPicture& picture, const RevealOptions& options, int threads,
                         std::vector<uint32_t>* fine, RevealPlan* plan_out) {
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    std::vector<uint16_t> periods(count);
    if (!reveal_periods_threaded(picture.pixels.data(), picture.width, picture.height, picture.palette, options,
                                 threads, periods.data(), plan_out))
        return 0;
    // Sized only after the search succeeds, so a failed search leaves the caller's vector as it
    // was.
    fine->resize(count);
    for_each_row_band(picture.height, threads, [&](int from, int to) {
        sub_pixel_periods(periods.data(), picture.width, picture.height, from, to, fine->data());
    });
    return 1;
}

int reveal_to_grey(const IndexedPicture& picture, const RevealOptions& options, bool sub_pixel, int threads,
                   std::vector<uint8_t>* grey, RevealPlan* plan_out) {
    std::unique_ptr<RevealPlan> own;
    // A plan is needed even when the caller wants none: the viewing direction is read from it
    // after the search, since options may have left it to be found.
    if (!plan_out) own.reset(new RevealPlan), plan_out = own.get();
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    grey->resize(count);
    if (sub_pixel) {
        std::vector<uint32_t> fine;
        if (!reveal_fine_threaded(picture, options, threads, &fine, plan_out)) return 0;
        fine_periods_to_grey(fine.data(), static_cast<long>(count), grey->data(), plan_out->options.cross > 0);
        return 1;
    }
    std::vector<uint16_t> periods(count);
    if (!reveal_periods_threaded(picture.pixels.data(), picture.width, picture.height, picture.palette, options,
                                 threads, periods.data(), plan_out))
        return 0;
    std::vector<uint32_t> fine(periods.begin(), periods.end());
    // Whole periods go to the same 1/16-pixel scale, so 100 becomes 1600 and one grey routine
    // serves both ways.
    for (uint32_t& f : fine) f *= SUB_PIXEL_STEPS;
    fine_periods_to_grey(fine.data(), static_cast<long>(count), grey->data(), plan_out->options.cross > 0);
    return 1;
}
