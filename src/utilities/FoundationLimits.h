// Limits of the foundation's platform services (sound, cloud store, achievements, announcement
// check), each with its reason. Change them here, nowhere else.
#pragma once

#include <QtGlobal>

// Sound: the engine renders this many times a second (a repeating main-thread timer).
inline constexpr int kSoundRenderRate = 30;
inline constexpr int kSoundRenderIntervalMs = 1000 / kSoundRenderRate;  // 33 ms
// The silent backend keeps this many recent calls for tests to read; older ones are dropped so
// that a long run on a machine without audio does not grow without bound.
inline constexpr int kSilentSoundTraceLength = 256;

// Small JSON stores in the data folder (cloud counters, achievements). They hold a few hundred
// short keys at most; anything far larger is not ours and is set aside unread.
inline constexpr qint64 kMaxJsonStoreBytes = 1024 * 1024;

// Achievements: reports within this many seconds go to the store as one batch.
inline constexpr double kAchievementBatchDelay = 0.01;

// Announcement page: a short HTML placard. A bigger page, or one that takes longer than the
// timeout to arrive, is abandoned, so a broken or hostile server cannot hold memory or the
// check. Redirects are followed only a few times and only to http(s).
inline constexpr qint64 kMaxAnnouncementBytes = 256 * 1024;
inline constexpr int kAnnouncementTimeoutMs = 15000;
inline constexpr int kMaxAnnouncementRedirects = 3;
