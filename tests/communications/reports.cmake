# Received reports, the archive and report printing; printing renders PDFs, so both need a
# GUI application.
tt_add_test(test_reports
    SOURCES ReceivedReportsTest.cpp ReportPrintingTest.cpp ReportsTestSupport.h
    LIBS tt_communications GUI)

tt_add_test(test_reports_pages
    SOURCES ReportPagesTest.cpp ReportsTestSupport.h
    LIBS tt_communications_ui GUI)
