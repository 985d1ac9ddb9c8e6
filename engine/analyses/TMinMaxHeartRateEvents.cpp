/*
 * Turns the minimum and maximum heart-rate results into two study events, of which only the start
 * comes from the result.
 */
#include "engine/analyses/TMinMaxHeartRateEvents.h"

#include <utility>

#include "model/TEvento.h"
#include "model/THolterAnalysis.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterStudy.h"
#include "platform/Errors.h"

void TMinMaxHeartRateEvents::add(THolterStudy& study) {
    const THolterAnalysis* heartRate = study.getAnalysis("HEART_RATE");
    if (heartRate == nullptr)
        throw EFormError("TMinMaxHeartRateEvents : no se registró HEART_RATE");
    // The first element fixes the deduced pair type, so later ones need only braces.
    for (const auto& [result, text] :
         {std::pair{"MIN_BPM", "FC Mínima"}, {"MAX_BPM", "FC Máxima"}}) {
        const auto* value = heartRate->getResultAs<TEvento>(result);
        // The list creates the event; this code only fills it in.
        THolterEvent* event = study.events->addEvent();
        event->start = value != nullptr ? value->start : 0.0;
        event->duration = 10.0;
        event->setText(text);
        event->inReport = true;
    }
    study.events->save();
}
