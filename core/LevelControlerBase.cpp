/*
 * Creating or destroying this root controller adds no work to CObject's own.
 */
#include "core/LevelControlerBase.h"

CLevelControlerBase::CLevelControlerBase() = default;

CLevelControlerBase::~CLevelControlerBase() = default;
