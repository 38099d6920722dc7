list(APPEND INKFARN_SOURCES
  common/CCommonHelper.h common/CCommonHelper.cpp common/CCommonHelperTitles.cpp
  common/CDeploySettings.h common/CDeploySettings.cpp
  common/DPIAdapter.h common/DPIAdapter.cpp
  common/CSensitiveWordEngine.h common/CSensitiveWordEngine.cpp
  common/TextRules.h common/TextRules.cpp
)
# The job types of the queue and of every request's tag
list(APPEND INKFARN_SOURCES common/JobType.h)
# Safe file names proposed for exports
list(APPEND INKFARN_SOURCES
  common/CExportFileName.h common/CExportFileName.cpp
  common/CExportFailure.h common/CExportFailure.cpp
)
# Deployment settings of the messaging service
list(APPEND INKFARN_SOURCES
  common/CImDeploySettings.h common/CImDeploySettings.cpp
)
# The launch string handed over by another process
list(APPEND INKFARN_SOURCES
  common/CLaunchString.h common/CLaunchString.cpp
)
