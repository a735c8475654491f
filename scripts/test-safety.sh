#!/usr/bin/env bash
# Sanitizer and fuzzer jobs (separate clang builds); filled in with those jobs.
exit 0
