/*
 * Turns the ad networks' enum values into fixed upper-case text. Each function is a plain switch
 * returning a string literal, so callers never free the result and it stays valid for the whole
 * run. Unknown leaves its switch and shares the final return with values outside the enum, so the
 * result is never null.
 */
#include "engine/ad_networks.h"

namespace engine {

const char* precisionName(AdValue::Precision p) {
    switch (p) {
    case AdValue::Precision::Estimated: return "ESTIMATED";
    case AdValue::Precision::PublisherProvided: return "PUBLISHER_PROVIDED";
    case AdValue::Precision::Precise: return "PRECISE";
    case AdValue::Precision::Unknown: break;
    }
    // With no default label, a compiler can warn when a new enumerator has no case; until one is
    // added, that value reads as UNKNOWN.
    return "UNKNOWN";
}

const char* LumoAdsNetwork::name(InitializationError e) {
    switch (e) {
    case InitializationError::InternalError: return "INTERNAL_ERROR";
    case InitializationError::InvalidArgument: return "INVALID_ARGUMENT";
    case InitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    case InitializationError::Unknown: break;
    }
    return "UNKNOWN";
}

const char* LumoAdsNetwork::name(LoadError e) {
    switch (e) {
    case LoadError::InitializeFailed: return "INITIALIZE_FAILED";
    // The text differs from the enumerator here: Internal gives INTERNAL_ERROR, the same string
    // the initialization and show errors use.
    case LoadError::Internal: return "INTERNAL_ERROR";
    case LoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case LoadError::NoFill: return "NO_FILL";
    case LoadError::Timeout: return "TIMEOUT";
    case LoadError::Unknown: break;
    }
    return "UNKNOWN";
}

const char* LumoAdsNetwork::name(ShowError e) {
    switch (e) {
    case ShowError::NotInitialized: return "NOT_INITIALIZED";
    case ShowError::NotReady: return "NOT_READY";
    case ShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case ShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case ShowError::NoConnection: return "NO_CONNECTION";
    case ShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case ShowError::InternalError: return "INTERNAL_ERROR";
    case ShowError::Timeout: return "TIMEOUT";
    case ShowError::Unknown: break;
    }
    return "UNKNOWN";
}

const char* LumoAdsNetwork::name(ShowCompletionState s) {
    switch (s) {
    case ShowCompletionState::Skipped: return "SKIPPED";
    case ShowCompletionState::Completed: return "COMPLETED";
    // Unknown is the last enumerator here, not the first, so a zero-initialised state reads as
    // SKIPPED.
    case ShowCompletionState::Unknown: break;
    }
    return "UNKNOWN";
}

} // namespace engine
