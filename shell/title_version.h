/*
 * Declares the accessor for the title's version, a string fixed at build time.
 */
#pragma once

const char* title_version();
